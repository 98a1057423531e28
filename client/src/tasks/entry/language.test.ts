import { afterEach, describe, expect, it, vi } from "vitest";
import { chooseLanguage, localeFor } from "./language";
import { loadLanguageIdentifier, warmUpIdentifier } from "./language-identifier";

describe("choosing the language of a text", () => {
  it.each([
    [{ language: "cs", reliable: true, scores: { cs: 0.6 } }, "cs"],
    // A reliable answer outside the entry languages does not count; the scores decide.
    [{ language: "sk", reliable: true, scores: { sk: 0.9, cs: 0.5 } }, "en"],
    [{ language: "de", reliable: false, scores: { de: 0.8, nl: 0.55 } }, "de"],
    [{ language: "de", reliable: false, scores: { nl: 0.55, de: 0.75 } }, "en"], // exactly 0.2
    [{ language: "ko", reliable: false, scores: { ko: 0.46 } }, "en"], // one candidate
    [{ language: "", reliable: false, scores: {} }, "en"],
    [{ language: "fr", reliable: false, scores: { fr: 0.9, xx: 0.1, pt: 0.65 } }, "fr"],
  ])("%j → %s", (found, language) => {
    expect(chooseLanguage(found)).toBe(language);
  });

  it.each([
    ["en", "en_US"],
    ["cs", "cs_CZ"],
    ["pt", "pt_PT"],
    ["zh", "zh_CN"],
    ["ko", "ko_KR"],
    ["sk", "en_US"],
    ["", "en_US"],
  ])("locale of %s is %s", (language, locale) => {
    expect(localeFor(language)).toBe(locale);
  });
});

describe("the n-gram identifier on short task texts", () => {
  it.each([
    ["plan trip next week", "en"],
    ["call mom tomorrow at 9", "en"],
    ["zavolat mámě zítra v 9", "cs"],
    ["uklidit garáž od pondělí do pátku", "cs"],
    ["morgen um 9 Uhr anrufen", "de"],
    ["demain à 9 heures", "fr"],
    ["позвонить маме завтра", "ru"],
    ["明日の午後3時に会議", "ja"],
    ["明天下午三点开会", "zh"],
    ["내일 오후 3시 회의", "en"], // too short for a reliable answer, and a single candidate
    ["buy milk tomorrow", "en"], // nothing reliable: English
    ["🎉🎉🎉", "en"],
    ["להתקשר לאמא מחר", "en"], // a language outside the thirteen
  ])("%s → %s", async (text, language) => {
    const identify = await loadLanguageIdentifier();
    expect(chooseLanguage(identify(text))).toBe(language);
  });
});

describe("warming up the identifier", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it("shows the waiting toast only when loading outlasts the delay, and dismisses it", async () => {
    vi.useFakeTimers();
    const dismiss = vi.fn();
    const show = vi.fn(() => dismiss);
    let finish: () => void = () => undefined;
    const slow = new Promise<void>((resolve) => (finish = resolve));
    const warming = warmUpIdentifier(show, 600, () => slow);
    await vi.advanceTimersByTimeAsync(599);
    expect(show).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(show).toHaveBeenCalledOnce();
    expect(dismiss).not.toHaveBeenCalled();
    finish();
    await warming;
    expect(dismiss).toHaveBeenCalledOnce();

    const quickShow = vi.fn(() => dismiss);
    await warmUpIdentifier(quickShow, 600, () => Promise.resolve());
    await vi.advanceTimersByTimeAsync(1000);
    expect(quickShow).not.toHaveBeenCalled();
  });

  it("dismisses the toast when loading fails", async () => {
    vi.useFakeTimers();
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const dismiss = vi.fn();
    let fail: (error: Error) => void = () => undefined;
    const failing = new Promise<void>((_, reject) => (fail = reject));
    const warming = warmUpIdentifier(
      () => dismiss,
      600,
      () => failing,
    );
    await vi.advanceTimersByTimeAsync(700);
    fail(new Error("chunk failed"));
    await warming;
    expect(dismiss).toHaveBeenCalledOnce();
  });
});
