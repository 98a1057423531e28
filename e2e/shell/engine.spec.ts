import { expect, test } from "@playwright/test";

import { paths, requireBuilt } from "./paths";
import { ShellSession } from "./webdriver";

// The shell's engine settings leave what the client draws intact: WebGL 2 still draws (read
// back from the canvas), and the celebration layer bursts without a page error.

const APP = "velvane://localhost";

test.describe("engine settings", () => {
  let shell: ShellSession;

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    shell = await ShellSession.start(paths.shellBinary);
  });

  test.afterAll(async () => {
    await shell?.quit();
  });

  test("WebGL 2 draws, and a celebration raises no error", async () => {
    // A public page sits in the desktop frame, which holds the celebration layer.
    await shell.navigate(`${APP}/u/1`);
    await shell.waitFor(`document.querySelector("canvas.celebration-layer")`, 15_000);

    const pixel = await shell.execute<number[] | null>(`
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = 4;
      const gl = canvas.getContext("webgl2");
      if (!gl) return null;
      gl.clearColor(1, 0.5, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      const out = new Uint8Array(4);
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, out);
      return Array.from(out);`);
    expect(pixel, "a WebGL 2 context").not.toBeNull();
    expect(pixel?.[0]).toBe(255);
    expect(pixel?.[2]).toBe(0);

    const errors = await shell.executeAsync<string[]>(`
      const done = arguments[arguments.length - 1];
      const errors = [];
      window.addEventListener("error", (event) => errors.push(String(event.message)));
      window.addEventListener("unhandledrejection", (event) => errors.push(String(event.reason)));
      document.dispatchEvent(new CustomEvent("todo-explosion", { detail: { x: 200, y: 200 } }));
      setTimeout(() => done(errors), 1500);`);
    expect(errors).toEqual([]);
  });
});
