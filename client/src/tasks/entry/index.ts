// Task entry: hashtags and mentions, suggestion menus, and the date parsing of a new task.

export { collapseWhitespace, hashtagNames, withoutHashtags, writtenHashtags } from "../hashtags";
export * from "./mentions";
export * from "./title-segments";
export * from "./typeahead";
export { chooseLanguage, localeFor, ENTRY_LANGUAGES, type EntryLanguage } from "./language";
export { loadLanguageIdentifier, warmUpIdentifier } from "./language-identifier";
export { parseEntry, type EntryParseDeps, type ParsedEntry } from "./date-parse";
export { entryFields, unparsedFields, type EntryFields } from "./entry-fields";
export { DeferredParses, owesParse, type DeferredParseDeps } from "./deferred-parsing";
export { entryParseDeps, deviceTimeZone } from "./entry-service";
export { ENTRY_MESSAGES } from "./messages";
export { isTodoText, prepareTodo, type PreparedTodo, type TodoSubmission } from "./todo-submission";
