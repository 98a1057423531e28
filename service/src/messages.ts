// The texts the service sends to people, in each language it speaks.

import type { Locale } from "./locale.js";

const MESSAGES = {
  notFound: { en: "Not Found", cs: "Nenalezeno" },
  malformedJson: { en: "Malformed JSON body", cs: "Tělo požadavku není platný JSON" },
  bodyTooLarge: { en: "Request body is too large", cs: "Tělo požadavku je příliš velké" },
  unsupportedMediaType: { en: "Unsupported content type", cs: "Nepodporovaný typ obsahu" },
  badRequest: { en: "Bad request", cs: "Chybný požadavek" },
  tooManyRequests: {
    en: "Too many requests. Please wait a few minutes and try again.",
    cs: "Příliš mnoho požadavků. Počkejte několik minut a zkuste to znovu.",
  },
  misdirectedRequest: {
    en: "This service does not answer under that name",
    cs: "Tato služba pod tímto názvem neodpovídá",
  },
  internalError: { en: "Internal Server Error", cs: "Interní chyba serveru" },
  webClientMissing: {
    en: "The web client has not been built",
    cs: "Webový klient nebyl sestaven",
  },
  invalidBody: {
    en: "The request body must be a JSON object",
    cs: "Tělo požadavku musí být objekt JSON",
  },
  invalidField: {
    en: 'The field "{field}" is missing or invalid',
    cs: "Pole „{field}“ chybí nebo má neplatnou hodnotu",
  },
  unknownField: {
    en: 'The field "{field}" is not accepted here',
    cs: "Pole „{field}“ zde není povoleno",
  },
  notAuthenticated: { en: "Not signed in", cs: "Nejste přihlášeni" },
  wrongAccount: {
    en: "These changes belong to another account than the one signed in",
    cs: "Tyto změny patří jinému účtu, než který je přihlášen",
  },
  invalidCredentials: {
    en: "Incorrect email or password",
    cs: "Nesprávný e-mail nebo heslo",
  },
  invalidEmail: {
    en: "Enter a valid email address",
    cs: "Zadejte platnou e-mailovou adresu",
  },
  passwordTooShort: {
    en: "The password must have at least 8 characters",
    cs: "Heslo musí mít alespoň 8 znaků",
  },
  emailTaken: {
    en: "An account with this email already exists",
    cs: "Účet s tímto e-mailem už existuje",
  },
  powRequired: {
    en: "Proof-of-work required",
    cs: "Je potřeba vyřešit úlohu proof-of-work",
  },
  powMalformedToken: { en: "Malformed token", cs: "Poškozený token proof-of-work" },
  powInvalidToken: { en: "Invalid token signature", cs: "Neplatný token proof-of-work" },
  powTokenExpired: { en: "Token expired", cs: "Platnost tokenu proof-of-work vypršela" },
  powTokenUsed: { en: "Token already used", cs: "Token proof-of-work už byl použit" },
  powContextMismatch: {
    en: "Token context mismatch",
    cs: "Token proof-of-work patří k jiné akci",
  },
  powChallengeInvalid: {
    en: "The proof-of-work challenge is unknown, used or expired",
    cs: "Úloha proof-of-work je neznámá, použitá nebo vypršela",
  },
  powWrongSolution: {
    en: "The proof-of-work solution does not meet the difficulty",
    cs: "Řešení úlohy proof-of-work nesplňuje obtížnost",
  },
  unknownContext: { en: "Unknown proof-of-work context", cs: "Neznámý kontext proof-of-work" },
  registrationDisabled: {
    en: "Registration is currently disabled.",
    cs: "Registrace je momentálně vypnutá.",
  },
  pendingApproval: {
    en: "Your account is waiting for e-mail verification or approval.",
    cs: "Váš účet čeká na ověření e-mailu nebo schválení.",
  },
  encryptionKeyExists: {
    en: "Encryption is already set up. Reset it before setting up a new passphrase.",
    cs: "Šifrování už je nastavené. Před nastavením nové heslové fráze ho resetujte.",
  },
  invalidEmailToken: {
    en: "This link is invalid or has expired.",
    cs: "Tento odkaz je neplatný nebo vypršel.",
  },
  todoNotFound: { en: "Todo not found", cs: "Úkol nebyl nalezen" },
  notRecurring: {
    en: "This todo does not recur",
    cs: "Tento úkol se neopakuje",
  },
  noOccurrenceLeft: {
    en: "This recurring todo has no occurrence left",
    cs: "Tomuto opakovanému úkolu už nezbývá žádný výskyt",
  },
  notRecurringInstance: {
    en: "This todo is not a completed occurrence of a recurring todo",
    cs: "Tento úkol není splněný výskyt opakovaného úkolu",
  },
  notFollowing: {
    en: "You do not follow this person",
    cs: "Tohoto člověka nesledujete",
  },
  cannotFollowSelf: { en: "You cannot follow yourself", cs: "Nemůžete sledovat sami sebe" },
  userNotFound: { en: "User not found", cs: "Uživatel nebyl nalezen" },
  followRequestNotFound: {
    en: "There is no such follow request",
    cs: "Taková žádost o sledování neexistuje",
  },
  notAFollower: {
    en: "This person does not follow you",
    cs: "Tento člověk vás nesleduje",
  },
  ownerOnlyField: {
    en: 'Only the owner of this todo may change "{field}"',
    cs: "Pole „{field}“ může změnit jen vlastník úkolu",
  },
  notASubtaskParent: {
    en: "A subtask cannot have subtasks of its own",
    cs: "Podúkol nemůže mít vlastní podúkoly",
  },
  // Subtasks and log items.
  nestedSubtask: {
    en: "A subtask cannot have subtasks of its own",
    cs: "Podúkol nemůže mít vlastní podúkoly",
  },
  titleEmpty: { en: "The title must not be empty", cs: "Název nesmí být prázdný" },
  titleTooLong: {
    en: "The title is too long (at most {max} characters)",
    cs: "Název je příliš dlouhý (nejvýše {max} znaků)",
  },
  subtaskIdsMismatch: {
    en: "The order must name each subtask of this todo exactly once",
    cs: "Pořadí musí uvést každý podúkol tohoto úkolu právě jednou",
  },
  logItemNotFound: { en: "Log item not found", cs: "Záznam nebyl nalezen" },
  // Goals.
  goalNotFound: { en: "Goal not found", cs: "Cíl nebyl nalezen" },
  goalFieldInvalid: {
    en: 'The goal field "{field}" is invalid: {expected}',
    cs: "Pole cíle „{field}“ je neplatné: {expected}",
  },
  goalIdsRepeated: {
    en: 'The list "{field}" names a goal more than once',
    cs: "Seznam „{field}“ uvádí některý cíl víckrát",
  },
  goalArchived: {
    en: "Goal {id} is archived; restore it before making it active",
    cs: "Cíl {id} je v archivu; před aktivací ho obnovte",
  },
  goalExpectTitle: {
    en: "it must be text that is not blank, at most {max} characters",
    cs: "musí to být neprázdný text o nejvýše {max} znacích",
  },
  goalExpectGoalType: {
    en: 'it must be "ongoing" or "ending"',
    cs: "musí to být „ongoing“ nebo „ending“",
  },
  goalExpectLogic: { en: 'it must be "AND" or "OR"', cs: "musí to být „AND“ nebo „OR“" },
  goalExpectDayOrNull: {
    en: "it must be a date written yyyy-MM-dd, or null",
    cs: "musí to být datum ve tvaru rrrr-MM-dd, nebo null",
  },
  goalExpectTextOrNull: { en: "it must be text or null", cs: "musí to být text nebo null" },
  goalExpectText: { en: "it must be text", cs: "musí to být text" },
  goalExpectBoolean: { en: "it must be true or false", cs: "musí to být true nebo false" },
  goalExpectList: { en: "it must be a list", cs: "musí to být seznam" },
  goalExpectObject: { en: "it must be an object", cs: "musí to být objekt" },
  goalExpectConditionType: {
    en: "unknown condition type (known: items_finished, items_created, logs_created, all_items_finished, group)",
    cs: "neznámý typ podmínky (známé: items_finished, items_created, logs_created, all_items_finished, group)",
  },
  goalExpectNoNestedGroup: {
    en: "a group cannot hold another group",
    cs: "skupina nemůže obsahovat další skupinu",
  },
  goalExpectFewerConditions: {
    en: "a goal may hold at most {max} conditions, this one has {count}",
    cs: "cíl smí mít nejvýše {max} podmínek, tento jich má {count}",
  },
  goalExpectFewerItems: {
    en: "at most {max} entries are allowed",
    cs: "povoleno je nejvýše {max} položek",
  },
  goalExpectPositiveInteger: {
    en: "it must be a whole number of at least 1",
    cs: "musí to být celé číslo alespoň 1",
  },
  goalExpectPeriod: {
    en: 'it must be "day", "week", "month", "year" or null',
    cs: "musí to být „day“, „week“, „month“, „year“ nebo null",
  },
  goalExpectFilterField: {
    en: "unknown filter field (known: hashtags, effort_category, finished_on_time, contains_word, item_type, duration_minutes, created_at, completed_at)",
    cs: "neznámé pole filtru (známá: hashtags, effort_category, finished_on_time, contains_word, item_type, duration_minutes, created_at, completed_at)",
  },
  goalExpectOperator: {
    en: "this operator is not offered for the filter's field",
    cs: "tento operátor pro pole filtru není k dispozici",
  },
  goalExpectTags: { en: "it must be a list of tag names", cs: "musí to být seznam názvů štítků" },
  goalExpectCategory: {
    en: "it must be one of the effort categories (phone_call, message, errand, chore, admin, creative, planning, learning, exercise, entertainment, work, other)",
    cs: "musí to být jedna z kategorií (phone_call, message, errand, chore, admin, creative, planning, learning, exercise, entertainment, work, other)",
  },
  goalExpectItemType: {
    en: 'it must be "recurring", "today", "someday" or "quorvel"',
    cs: "musí to být „recurring“, „today“, „someday“ nebo „quorvel“",
  },
  goalExpectNumber: {
    en: "it must be a number of 0 or more",
    cs: "musí to být číslo 0 nebo větší",
  },
  goalExpectNumberPair: {
    en: "it must be a list of two numbers of 0 or more",
    cs: "musí to být seznam dvou čísel 0 nebo větších",
  },
  goalExpectHour: { en: "it must be an hour from 0 to 23", cs: "musí to být hodina od 0 do 23" },
  goalExpectHourPair: {
    en: "it must be a list of two hours from 0 to 23",
    cs: "musí to být seznam dvou hodin od 0 do 23",
  },
  goalExpectKey: {
    en: "it must be a key of letters, digits and underscores that starts with a letter, unique within the goal",
    cs: "musí to být klíč z písmen, číslic a podtržítek začínající písmenem, v cíli jedinečný",
  },
  goalExpectValueType: {
    en: "unknown value type (known: text, number, boolean, date, choice, period_type, tags, number_range)",
    cs: "neznámý typ hodnoty (známé: text, number, boolean, date, choice, period_type, tags, number_range)",
  },
  goalExpectBindingPath: {
    en: "it does not name a part of this goal that a value may set",
    cs: "neoznačuje část tohoto cíle, kterou může hodnota nastavit",
  },
  goalExpectBindingMode: {
    en: 'it must be "replace", or "template" with a template text',
    cs: "musí to být „replace“, nebo „template“ s textem šablony",
  },
  goalExpectConfigValue: {
    en: 'it must be a value of type "{type}"',
    cs: "musí to být hodnota typu „{type}“",
  },
  goalExpectNoSuchConfigField: {
    en: "this goal has no configurable value with that key",
    cs: "tento cíl nemá nastavitelnou hodnotu s tímto klíčem",
  },
  goalExpectKnownField: { en: "it is not a field of a goal", cs: "není to pole cíle" },
} satisfies Record<string, Record<Locale, string>>;

export type MessageKey = keyof typeof MESSAGES;

export function translate(
  key: MessageKey,
  locale: Locale,
  params: Record<string, string> = {},
): string {
  return MESSAGES[key][locale].replace(
    /\{(\w+)\}/g,
    (whole, name: string) => params[name] ?? whole,
  );
}
