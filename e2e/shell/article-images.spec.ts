import { expect, test } from "@playwright/test";
import { createHash } from "node:crypto";
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { paths, requireBuilt } from "./paths";
import { ShellSession } from "./webdriver";
import { SERVICE_API, SERVICE_PORT } from "../support/service-origin";

// The article image cache inside the running shell. Downloads from loopback are refused by
// the shell, so the cache folder is filled on disk the way an earlier session would have.

test.describe.configure({ mode: "serial" });

const IMAGE_URL = "https://images.example.com/kittens.jpg";
const GONE_URL = "https://images.example.com/deleted.png";

interface Outcome<T> {
  ok: boolean;
  value?: T;
  error?: string;
}

interface CacheResult {
  cached: Record<string, string>;
  skipped?: { imageUrl: string; reason: string }[];
}

const sha256 = (text: string) => createHash("sha256").update(text, "utf8").digest("hex");
const assetUrl = (path: string) => `asset://localhost/${encodeURIComponent(path)}`;

test.describe("article image cache", () => {
  let shell: ShellSession;
  let folder: string;
  let imagePath: string;
  let outsidePath: string;

  async function invoke<T>(command: string, args: unknown): Promise<T> {
    const outcome = await shell.executeAsync<Outcome<T>>(
      `const done = arguments[arguments.length - 1];
       window.__VELVANE_INTERNALS__.invoke(arguments[0], arguments[1]).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: String(error) }));`,
      command,
      args,
    );
    if (!outcome.ok) throw new Error(`${command} failed: ${outcome.error}`);
    return outcome.value as T;
  }

  /** Shows `src` in an <img> and reports whether it loaded and how wide it is. */
  function showImage(src: string): Promise<{ loaded: boolean; width: number }> {
    return shell.executeAsync(
      `const done = arguments[arguments.length - 1];
       const img = document.createElement("img");
       img.onload = () => done({ loaded: true, width: img.naturalWidth });
       img.onerror = () => done({ loaded: false, width: 0 });
       img.src = arguments[0];
       document.body.appendChild(img);`,
      src,
    );
  }

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    shell = await ShellSession.start(paths.shellBinary);
    await shell.waitFor(`document.readyState === 'complete' && window.__VELVANE_INTERNALS__`);

    const appCache = join(shell.dataHome, "cache", "app.quorvel.desktop");
    folder = join(appCache, "article-images");
    mkdirSync(folder, { recursive: true });
    const kittens = join(paths.desktopDist, "default_kittens.jpg");
    const fileName = `${sha256(IMAGE_URL)}.jpg`;
    imagePath = join(folder, fileName);
    copyFileSync(kittens, imagePath);
    // The same picture outside the folder, and a link inside the folder that leads to it.
    outsidePath = join(appCache, "outside.jpg");
    copyFileSync(kittens, outsidePath);
    symlinkSync(outsidePath, join(folder, "escape.jpg"));
    const size = readFileSync(imagePath).length;
    const entry = (name: string) => ({
      fileName: name,
      contentType: "image/jpeg",
      size,
      createdAt: 1,
      lastAccessedAt: 1,
    });
    const manifest = {
      images: { [IMAGE_URL]: entry(fileName), [GONE_URL]: entry(`${sha256(GONE_URL)}.png`) },
    };
    writeFileSync(join(folder, "manifest.json"), JSON.stringify(manifest, null, 2));
  });

  test.afterAll(async () => {
    await shell?.quit();
  });

  test("a lookup reports the cached file and forgets the one deleted by hand", async () => {
    const result = await invoke<CacheResult>("get_cached_article_images", {
      request: { imageUrls: [` ${IMAGE_URL} `, GONE_URL, "https://images.example.com/new.png"] },
    });
    expect(result).toEqual({ cached: { [IMAGE_URL]: imagePath } });

    const manifest = JSON.parse(readFileSync(join(folder, "manifest.json"), "utf8")) as {
      images: Record<string, { lastAccessedAt: number }>;
    };
    expect(Object.keys(manifest.images)).toEqual([IMAGE_URL]);
    expect(manifest.images[IMAGE_URL]?.lastAccessedAt).toBeGreaterThan(1);
  });

  test("the returned path is shown through the asset protocol", async () => {
    const shown = await showImage(assetUrl(imagePath));
    expect(shown.loaded).toBe(true);
    expect(shown.width).toBeGreaterThan(0);
  });

  test("a file is served as the picture type its name records, never as what it contains", async () => {
    // A vector drawing under a picture's name, as a cache written before downloads were
    // checked could hold; as a drawing it would render and could carry script.
    const svgPath = join(folder, `${sha256("https://images.example.com/vector.png")}.png`);
    writeFileSync(
      svgPath,
      `<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><rect width="40" height="40"/></svg>`,
    );
    expect(await showImage(assetUrl(svgPath))).toEqual({ loaded: false, width: 0 });
    // A real picture next to it still shows.
    expect((await showImage(assetUrl(imagePath))).loaded).toBe(true);
  });

  test("files outside the cache folder are refused", async () => {
    expect(existsSync(outsidePath)).toBe(true);
    const tries = [
      outsidePath,
      `${folder}/../outside.jpg`, // encoded, so the URL parser does not remove the ".."
      join(folder, "escape.jpg"), // a link leading out of the folder
      join(folder, "missing.jpg"),
    ];
    for (const path of tries) {
      expect(await showImage(assetUrl(path)), path).toEqual({ loaded: false, width: 0 });
    }
  });

  test("downloads from loopback are refused as blocked hosts", async () => {
    const urls = [
      `${SERVICE_API}/health`,
      `http://localhost:${SERVICE_PORT}/logo.png`,
      `http://[::1]:${SERVICE_PORT}/logo.png`,
    ];
    const result = await invoke<CacheResult>("cache_article_images", {
      request: { imageUrls: urls },
    });
    expect(result).toEqual({
      cached: {},
      skipped: urls.map((imageUrl) => ({ imageUrl, reason: "blocked_host" })),
    });
  });
});

// A successful reply is data. Its text here is a path under a cache folder whose name would
// run, were the shell to hand replies to the page as script (in either kind of quotes) or as
// markup; it must arrive as exactly that text and run nothing.
test.describe("a reply whose text looks like script", () => {
  const FOLDER_NAME = `cache"+(window.__replyRan=1)+"');window.__replyRan=1;('\u2028<img src=x onerror="window.__replyRan=1">`;
  let shell: ShellSession | undefined;

  test.afterAll(async () => {
    await shell?.quit();
  });

  test("reaches the page as that text and never runs", async () => {
    requireBuilt(paths.shellBinary);
    const home = mkdtempSync(join(tmpdir(), "quorvel-shell-"));
    const cacheHome = join(home, FOLDER_NAME);
    const folder = join(cacheHome, "app.quorvel.desktop", "article-images");
    mkdirSync(folder, { recursive: true });
    const fileName = `${sha256(IMAGE_URL)}.jpg`;
    const imagePath = join(folder, fileName);
    copyFileSync(join(paths.desktopDist, "default_kittens.jpg"), imagePath);
    const size = readFileSync(imagePath).length;
    const entry = { fileName, contentType: "image/jpeg", size, createdAt: 1, lastAccessedAt: 1 };
    writeFileSync(
      join(folder, "manifest.json"),
      JSON.stringify({ images: { [IMAGE_URL]: entry } }),
    );

    shell = await ShellSession.start(paths.shellBinary, home, { XDG_CACHE_HOME: cacheHome });
    await shell.waitFor(`document.readyState === 'complete' && window.__VELVANE_INTERNALS__`);
    const outcome = await shell.executeAsync<Outcome<CacheResult> & { ran: unknown }>(
      `const done = arguments[arguments.length - 1];
       // Whatever the reply might have started gets a moment to happen.
       const settle = (result) => setTimeout(() => done({ ...result, ran: window.__replyRan ?? null }), 300);
       window.__VELVANE_INTERNALS__
         .invoke("get_cached_article_images", { request: { imageUrls: [arguments[0]] } })
         .then((value) => settle({ ok: true, value }), (error) => settle({ ok: false, error: String(error) }));`,
      IMAGE_URL,
    );
    expect(outcome).toEqual({ ok: true, value: { cached: { [IMAGE_URL]: imagePath } }, ran: null });
    expect(imagePath).toContain(FOLDER_NAME);
  });
});
