// The rule-based classifier: keywords of the title and hashtags to effort kind and area of
// life, earlier rules first, "unknown" when nothing matches.

import { describe, expect, it } from "vitest";
import { assessTask } from "../src/rule-based-assessment.js";

const EFFORT_CATEGORIES = [
  "phone_call",
  "message",
  "errand",
  "chore",
  "admin",
  "creative",
  "planning",
  "learning",
  "exercise",
  "entertainment",
  "work",
  "other",
  "unknown",
];

describe("rule-based assessment", () => {
  it.each([
    ["Call mom about Sunday", [], "phone_call", "call", "relationships", "family_and_friends"],
    ["Run 5 km", [], "exercise", "cardio", "health", "fitness"],
    ["Morning routine", ["gym"], "exercise", "strength", "health", "fitness"],
    ["Buy groceries", [], "errand", "shopping", "home", "household"],
    ["Pay the electricity bill", [], "admin", "finance", "finance", "money"],
    ["Reply to Jana's email", [], "message", "email", "unknown", "unknown"],
    ["Prepare slides for the client meeting", [], "planning", "planning", "work", "job"],
    ["Do the LAUNDRY", [], "chore", "cleaning", "home", "household"],
    ["Read a book about Rust", [], "learning", "study", "personal_growth", "learning"],
    ["Pick up the parcel", [], "errand", "shopping", "unknown", "unknown"],
    // Parts of words do not match: "scallop" holds "call", "running" is not "run".
    ["Scallops recipe", [], "unknown", "unknown", "unknown", "unknown"],
    ["Zzyzx", [], "unknown", "unknown", "unknown", "unknown"],
    ["", [], "unknown", "unknown", "unknown", "unknown"],
  ])("%s %j", (title, tags, effort, effortSub, domain, domainSub) => {
    expect(assessTask(title, tags)).toEqual({
      effort_category: effort,
      effort_subcategory: effortSub,
      life_domain: domain,
      life_subdomain: domainSub,
    });
  });

  it("names only effort kinds that goals can filter on", () => {
    const titles = ["call", "email", "run", "gym", "buy", "dentist", "clean", "fix", "pay", "form"];
    const more = ["plan", "learn", "draw", "movie", "meeting", "anything"];
    for (const title of [...titles, ...more]) {
      expect(EFFORT_CATEGORIES).toContain(assessTask(title, []).effort_category);
    }
  });
});
