// How a task theme makes a card look: the row's colours, outline and checkbox for the light or the
// dark appearance, and for a subtask the overrides derived from its parent's theme. A theme without
// values for the appearance at hand leaves the card as it is.

import type { Todo } from "@quorvel/domain";

type Half = Record<string, unknown>;
type Group = { light?: Half; dark?: Half };

export interface TaskTheme {
  id: number;
  name?: string;
  preview_color?: string | null;
  properties?: Partial<
    Record<"collapsed" | "expanded" | "outline" | "checkbox" | "subtask", Group>
  >;
}

export interface CardLook {
  background?: string;
  titleColor?: string;
  outline?: string;
  checkboxShape?: string;
  checkboxColor?: string;
  checkedColor?: string;
  checkboxImage?: string;
  images?: { left?: string; center?: string; right?: string };
}

const text = (half: Half | undefined, field: string): string | undefined => {
  const value = half?.[field];
  return typeof value === "string" && value !== "" ? value : undefined;
};

const linear = (c: number) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);

/** A readable text colour on a 3- or 6-digit hex background; undefined for other syntaxes. */
export function contrastColor(background: string | undefined): string | undefined {
  const match = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(background ?? "");
  if (!match?.[1]) return undefined;
  const hex = match[1].length === 3 ? [...match[1]].map((c) => c + c).join("") : match[1];
  const [r, g, b] = [0, 2, 4].map((i) => linear(parseInt(hex.slice(i, i + 2), 16) / 255));
  const luminance = 0.2126 * (r ?? 0) + 0.7152 * (g ?? 0) + 0.0722 * (b ?? 0);
  return luminance > 0.179 ? "#1a1a2e" : "#f0f0f8";
}

const drop = (look: CardLook): CardLook =>
  Object.fromEntries(Object.entries(look).filter(([, value]) => value !== undefined)) as CardLook;

/**
 * The card's look: a top-level task's own theme, a subtask's look derived from its parent's
 * theme (only when the theme sets a subtask field), or null.
 */
export function resolveCardLook(
  task: Todo,
  parent: Todo | null,
  themes: readonly TaskTheme[],
  dark: boolean,
): CardLook | null {
  const themeId = parent ? parent.theme_id : task.theme_id;
  const theme = typeof themeId === "number" ? themes.find((t) => t.id === themeId) : undefined;
  if (!theme) return null;
  const half = (group: keyof NonNullable<TaskTheme["properties"]>) =>
    theme.properties?.[group]?.[dark ? "dark" : "light"];
  const [collapsed, expanded, outline, checkbox, subtask] = (
    ["collapsed", "expanded", "outline", "checkbox", "subtask"] as const
  ).map(half);
  if (!collapsed && !expanded && !outline && !checkbox && !subtask) return null;

  const background = text(collapsed, "bg_color");
  const row: CardLook = {
    background,
    titleColor: text(collapsed, "title_color") ?? contrastColor(background),
    outline: text(outline, "color"),
    checkboxShape: text(checkbox, "shape"),
    checkboxColor: text(checkbox, "color"),
    checkedColor: text(checkbox, "checked_color"),
    checkboxImage: text(checkbox, "custom_image_url"),
    images: {
      left: text(collapsed, "bg_image_left_url"),
      center: text(collapsed, "bg_image_center_url"),
      right: text(collapsed, "bg_image_right_url"),
    },
  };
  if (!parent) return drop(row);

  const fields = ["outline_color", "bg_color", "title_color", "checkbox_shape", "checkbox_color"];
  if (!fields.some((field) => text(subtask, field) !== undefined)) return null;
  return drop({
    outline: text(subtask, "outline_color") ?? row.outline,
    background: text(subtask, "bg_color") ?? row.background,
    titleColor: text(subtask, "title_color") ?? row.titleColor,
    checkboxShape: text(subtask, "checkbox_shape") ?? row.checkboxShape,
    checkboxColor: text(subtask, "checkbox_color") ?? row.checkboxColor,
    checkedColor: row.checkedColor,
    checkboxImage: row.checkboxImage,
  });
}
