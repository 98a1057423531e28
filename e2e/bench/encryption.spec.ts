// Figures of the encryption of private fields in Chromium: one key derivation (PBKDF2-HMAC-
// SHA-256, 600,000 rounds), and decrypting a list of 200 private tasks with the per-session key
// cache (cold and warm) and without it, where every field derives its key afresh. Printed for
// `make bench`; nothing here asserts them.

import { test } from "@playwright/test";
import { offlineHarness } from "../web/offline/harness";

interface EncryptionHarness {
  encryptField(passphrase: string, text: string, salt: string): Promise<string>;
  decryptField(
    passphrase: string,
    token: string,
    salt: string,
    options?: { bypassCache?: boolean },
  ): Promise<string>;
  decryptTodoLists(
    lists: { active: object[]; completed: object[] },
    passphrase: string,
    salt: string,
  ): Promise<unknown>;
  forgetDerivedKeys(): void;
}

const print = (label: string, ms: number) => console.log(`${label.padEnd(58)} ${ms.toFixed(0)} ms`);

test("encryption of private fields", async ({ page }) => {
  test.skip(!process.env.QUORVEL_BENCH, "figures are taken by `make bench` only");
  await page.goto("/app/api/health");
  await page.addScriptTag({ content: await offlineHarness() });

  const figures = await page.evaluate(async () => {
    const harness = (window as unknown as { quorvelOffline: EncryptionHarness }).quorvelOffline;
    const passphrase = "a bench passphrase";
    const salt = "00112233445566778899aabbccddeeff";
    const timed = async (work: () => Promise<unknown>) => {
      const started = performance.now();
      await work();
      return performance.now() - started;
    };

    const derivations: number[] = [];
    for (let run = 0; run < 3; run += 1) {
      harness.forgetDerivedKeys();
      derivations.push(await timed(() => harness.encryptField(passphrase, "warm-up", salt)));
    }

    // 200 private tasks: every title encrypted, every fourth with a description as well.
    const active = await Promise.all(
      Array.from({ length: 200 }, async (_, index) => ({
        id: index,
        privacy: "private",
        title: await harness.encryptField(passphrase, `Private task ${index}`, salt),
        description:
          index % 4 === 0
            ? await harness.encryptField(passphrase, `Notes of task ${index}`, salt)
            : "",
      })),
    );
    const lists = { active, completed: [] };
    const fields = active.flatMap((task) =>
      task.description ? [task.title, task.description] : [task.title],
    );

    harness.forgetDerivedKeys();
    const cold = await timed(() => harness.decryptTodoLists(lists, passphrase, salt));
    const warm = await timed(() => harness.decryptTodoLists(lists, passphrase, salt));
    const uncached = await timed(() =>
      Promise.all(
        fields.map((token) => harness.decryptField(passphrase, token, salt, { bypassCache: true })),
      ),
    );
    return {
      derivation: derivations.sort((a, b) => a - b)[1] ?? NaN,
      fields: fields.length,
      cold,
      warm,
      uncached,
    };
  });

  print("key derivation, 600,000 rounds (median of 3)", figures.derivation);
  print(`200 private tasks (${figures.fields} fields), key cache cold`, figures.cold);
  print("200 private tasks, key cache warm", figures.warm);
  print("200 private tasks, no key cache (a derivation per field)", figures.uncached);
});
