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
