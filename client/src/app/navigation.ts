// The rail's items and when each counts as active.

import type { Preferences } from "../lib/auth/preferences";

export interface RailItem {
  key: string;
  to: string;
  labelKey: string;
  label: string;
}

const LABELS: Record<Preferences["communities_label"], [string, string]> = {
  crew: ["displayPreferences.communitiesLabelCrew", "Crew"],
  communities: ["displayPreferences.communitiesLabelCommunities", "Communities"],
  teams: ["displayPreferences.communitiesLabelTeams", "Teams"],
  social: ["displayPreferences.communitiesLabelSocial", "Social"],
  network: ["displayPreferences.communitiesLabelNetwork", "Network"],
};

export function railItems(preferences: Preferences): RailItem[] {
  const [labelKey, label] = LABELS[preferences.communities_label];
  return [
    { key: "today", to: "/", labelKey: "nav.today", label: "Today" },
    { key: "purpose", to: "/purpose", labelKey: "nav.purpose", label: "Focus" },
    preferences.enable_communities
      ? { key: "people", to: "/communities", labelKey, label }
      : { key: "people", to: "/people", labelKey: "nav.people", label: "People" },
  ];
}

const within = (path: string, base: string) => path === base || path.startsWith(`${base}/`);

/** "/" is active only on itself; the others on their path and below. */
export function isItemActive(item: RailItem, path: string): boolean {
  return item.to === "/" ? path === "/" : within(path, item.to);
}

export function isProfileActive(path: string): boolean {
  return within(path, "/profile") || within(path, "/settings");
}
