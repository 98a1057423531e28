import { expect, request, test, type APIRequestContext } from "@playwright/test";

import { createOperation } from "../support/push-operations";
import { SERVICE_API, SERVICE_ORIGIN } from "../support/service-origin";
import { createAccount } from "../web/accounts";
import { paths, requireBuilt } from "./paths";
import {
  attachWindowOnFailure,
  axeFindings,
  load,
  picture,
  shellDay,
  streamRow,
  VARIANTS,
  withText,
} from "./pictures";
import { ShellSession } from "./webdriver";

// The home stream's Shared tab inside the desktop window: Ann, who uses the service from
// elsewhere, shares a task with Ben by mentioning him; Ben, in the shell, finds it under Shared
// with her name before it. axe finds nothing serious; pictured wide and narrow, light and dark.

test.describe.configure({ mode: "serial", timeout: 180_000 });

const PASSWORD = "a long enough secret";
const FENCE = "Paint the fence";
const FENCE_ROW = `[...(${streamRow("Shared")})?.querySelectorAll(".task-row") ?? []].find(
  (row) => row.textContent.includes(${JSON.stringify(FENCE)}))`;

/** Signs in on the service and answers the user's id; the context keeps the session. */
async function signIn(service: APIRequestContext, email: string): Promise<number> {
  const answer = await service.post(`${SERVICE_API}/auth/login`, {
    data: { email, password: PASSWORD },
  });
  expect(answer.status()).toBe(200);
  return ((await answer.json()) as { user: { id: number } }).user.id;
}

test.describe("the Shared tab inside the shell", () => {
  const stamp = Date.now();
  const ann = `shell-ann-${stamp}@example.test`;
  const ben = `shell-ben-${stamp}@example.test`;
  let shell: ShellSession;
  let annService: APIRequestContext;
  let benId: number;

  test.beforeAll(async () => {
    requireBuilt(paths.shellBinary);
    annService = await request.newContext({ baseURL: SERVICE_ORIGIN });
    await createAccount(annService, {
      email: ann,
      password: PASSWORD,
      displayName: "Ann Sharewell",
    });
    await createAccount(annService, { email: ben, password: PASSWORD, displayName: "Ben Shared" });
    const benService = await request.newContext({ baseURL: SERVICE_ORIGIN });
    benId = await signIn(benService, ben);
    await benService.dispose();
    await signIn(annService, ann);
    // They follow each other, and each lets the other share tasks with them.
    for (const [follower, followed] of [
      [ann, ben],
      [ben, ann],
    ]) {
      const answer = await annService.post("/__dev/follows", {
        data: { follower, followed, allow_sharing: true },
      });
      expect(answer.status()).toBe(201);
    }
    shell = await ShellSession.start(paths.shellBinary);
    await shell.setWindowRect({ width: 1180, height: 820 });
    await shell.signIn(ben, PASSWORD);
    await shell.waitFor(`document.activeElement?.matches(".quick-add-input")`, 20_000);
  });

  test.afterEach(() => attachWindowOnFailure(shell));

  test.afterAll(async () => {
    await shell?.quit();
    await annService?.dispose();
  });

  test("a task Ann shares by mention shows under Shared with her name", async () => {
    // Ann's task for tomorrow, mentioning Ben, made from another of her devices.
    const pushed = await annService.post(`${SERVICE_API}/sync/push`, {
      data: {
        operations: [
          createOperation({
            title: `${FENCE} with @Ben Shared`,
            mentions: [benId],
            due_date: await shellDay(shell, 1),
          }),
        ],
      },
    });
    expect(pushed.status()).toBe(200);

    for (const variant of VARIANTS) {
      await load(shell, variant, "/", `document.querySelector(".stream-tab")`);
      await shell.clickElement(await shell.elementFrom(withText(".stream-tab", "Shared")));
      await shell.waitFor(FENCE_ROW, 15_000);
      expect(
        await shell.execute<string>(
          `return (${FENCE_ROW}).querySelector(".task-sharer")?.textContent;`,
        ),
      ).toMatch(/^Ann Sharewel… › $/);
      expect(
        await shell.execute<string>(
          `return (${FENCE_ROW}).querySelector(".todo-mention")?.textContent;`,
        ),
      ).toBe("@Ben Shared");
      expect(await shell.url()).toContain("stream=shared");
      if (variant.wide)
        expect(await axeFindings(shell), `Shared tab (${variant.scheme})`).toEqual([]);
      await picture(shell, "shared-tab", variant);
    }
  });
});
