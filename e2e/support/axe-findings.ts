// What an axe run found that must not ship: serious and critical findings, each with the nodes
// it names, in a shape that reads well in a failed assertion.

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
