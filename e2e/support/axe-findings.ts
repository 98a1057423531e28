// What an axe run found that must not ship: serious and critical findings, each with the nodes
// it names, in a shape that reads well in a failed assertion.

import type { Page } from "@playwright/test";
import type { Result } from "axe-core";

export interface Finding {
  rule: string;
  impact: string;
  help: string;
  nodes: string[];
}

export function seriousViolations(violations: Result[]): Finding[] {
  return violations
    .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
    .map((violation) => ({
      rule: violation.id,
      impact: violation.impact ?? "",
      help: violation.help,
      nodes: violation.nodes.map((node) =>
        `${node.target.join(" ")}: ${node.failureSummary ?? ""}`.slice(0, 300),
      ),
    }));
}

/** Waits until nothing on the page is fading or sliding (endless animations aside): axe judges
 * contrast by the colours of the moment, and half-faded text fails it. */
export async function animationsSettled(page: Page): Promise<void> {
  await page.waitForFunction(() =>
    document
      .getAnimations()
      .every(
        (animation) =>
          animation.playState !== "running" ||
          animation.effect?.getTiming().iterations === Infinity,
      ),
  );
}
