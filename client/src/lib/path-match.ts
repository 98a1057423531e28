/**
 * Whether a location path falls under a navigation target: "/" only matches itself, any other
 * target matches itself and everything below it ("/settings" matches "/settings/display" but not
 * "/settingsx").
 */
export function matchesPath(path: string, target: string): boolean {
  if (target === "/") return path === "/";
  return path === target || path.startsWith(`${target}/`);
}
