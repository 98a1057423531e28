// The buttons right of the quick-add text: insert a hashtag or a mention (each when the user's
// preference shows it), search, and clear.

import { useTranslation } from "react-i18next";

export interface LineButtonsProps {
  showHashtag: boolean;
  showMention: boolean;
  canClear: boolean;
  onInsert: (character: "#" | "@") => void;
  onSearch: () => void;
  onClear: () => void;
}

export function LineButtons({
  showHashtag,
  showMention,
  canClear,
  onInsert,
  onSearch,
  onClear,
}: LineButtonsProps) {
  const { t } = useTranslation("common");
  return (
    <div className="line-buttons">
      {showHashtag && (
        <button
          type="button"
          className="line-button"
          aria-label={t("tasks.line.insertHashtag", "Insert hashtag")}
          title={t("tasks.line.insertHashtag", "Insert hashtag")}
          onClick={() => onInsert("#")}
        >
          <svg viewBox="0 0 24 24" aria-hidden="true">
            <path d="M9.5 4l-2 16M16.5 4l-2 16M5 9h15M4 15h15" />
          </svg>
        </button>
      )}
      {showMention && (
        <button
          type="button"
          className="line-button"
          aria-label={t("tasks.line.insertMention", "Insert mention")}
          title={t("tasks.line.insertMention", "Insert mention")}
          onClick={() => onInsert("@")}
        >
          <svg viewBox="0 0 24 24" aria-hidden="true">
            <circle cx="12" cy="12" r="3.5" />
            <path d="M15.5 12v1.5a2.5 2.5 0 0 0 5 0V12a8.5 8.5 0 1 0-3.3 6.7" />
          </svg>
        </button>
      )}
      <button
        type="button"
        className="line-button"
        aria-label={t("tasks.line.search", "Search")}
        title={t("tasks.line.search", "Search")}
        onClick={onSearch}
      >
        <svg viewBox="0 0 24 24" aria-hidden="true">
          <circle cx="11" cy="11" r="6" />
          <path d="M20 20l-4.5-4.5" />
        </svg>
      </button>
      <button
        type="button"
        className="line-button"
        aria-label={t("tasks.line.clearInput", "Clear input")}
        title={t("tasks.line.clearInput", "Clear input")}
        disabled={!canClear}
        onClick={onClear}
      >
        <svg viewBox="0 0 24 24" aria-hidden="true">
          <path d="M7 7l10 10M17 7L7 17" />
        </svg>
      </button>
    </div>
  );
}
