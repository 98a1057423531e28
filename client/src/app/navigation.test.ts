import { describe, expect, it } from "vitest";
import { readPreferences } from "../lib/auth/preferences";
import { isItemActive, isProfileActive, railItems } from "./navigation";

describe("the navigation rail", () => {
  it("names the people area after the communities switch and label", () => {
    expect(railItems(readPreferences({})).map((i) => [i.to, i.label])).toEqual([
      ["/", "Today"],
      ["/purpose", "Focus"],
      ["/people", "People"],
    ]);
    const on = railItems(readPreferences({ enable_communities: true, communities_label: "teams" }));
    expect(on[2]).toMatchObject({
      to: "/communities",
      labelKey: "displayPreferences.communitiesLabelTeams",
    });
    const odd = railItems(readPreferences({ enable_communities: true, communities_label: "x" }));
    expect(odd[2]?.label).toBe("Crew");
  });

  it.each<[number, string, boolean]>([
    [0, "/", true],
    [0, "/purpose", false],
    [1, "/purpose", true],
    [1, "/purpose/x", true],
    [1, "/purposeful", false],
    [2, "/people", true],
    [2, "/", false],
  ])("item %i on %s → %s", (index, path, active) => {
    const item = railItems(readPreferences({}))[index];
    expect(item && isItemActive(item, path)).toBe(active);
  });

  it.each([
    ["/profile", true],
    ["/settings", true],
    ["/settings/display", true],
    ["/settingsx", false],
    ["/", false],
  ])("the avatar on %s → %s", (path, active) => {
    expect(isProfileActive(path)).toBe(active);
  });
});
