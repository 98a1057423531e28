// The last sync failure: its message, where it happened, the local database's state, and the
// same as JSON to show or copy for a bug report.

import { debugInfo, issueRows } from "./status-text";
import type { SyncIssue } from "../../offline/sync-runner/sync-issue";
import { useTranslate } from "./use-translate";

export function SyncIssueBlock({ issue }: { issue: SyncIssue }) {
  const { t, language } = useTranslate();
  const details = debugInfo(issue);
  const copy = () => {
    void navigator.clipboard?.writeText(details).catch(() => {
      // Nothing to do: the details stay readable above the button.
    });
  };
  return (
    <div className="sync-issue" role="alert">
      <p className="sync-issue-message">{issue.message}</p>
      <dl className="sync-issue-rows">
        {issueRows(issue, t, language).map((row) => (
          <div key={row.label}>
            <dt>{row.label}</dt>
            <dd>{row.value}</dd>
          </div>
        ))}
      </dl>
      <details className="sync-debug">
        <summary>{t("syncStatus.debugDetails", "Debug details")}</summary>
        <pre>{details}</pre>
      </details>
      <button type="button" className="sync-button" onClick={copy}>
        {t("syncStatus.copyDebugInfo", "Copy debug info")}
      </button>
    </div>
  );
}
