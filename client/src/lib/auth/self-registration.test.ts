import { describe, expect, it } from "vitest";
import { registrationOffered } from "./self-registration";

describe("registration is offered", () => {
  it.each([
    [{ enabled: true, user_count: 5 }, true],
    [{ enabled: false, user_count: 0 }, true],
    [{ enabled: false, user_count: 1 }, false],
    [undefined, false],
    [null, false],
  ])("for %j: %s", (answer, offered) => {
    expect(registrationOffered(answer)).toBe(offered);
  });
});
