// The stand-in's automatic assessment of a task: a plain rule-based classifier, not a model.
// Words of the title and the task's hashtags are matched against fixed keyword lists; the first
// rule that matches gives the effort kind, the first life-domain rule the area of life. Nothing
// matching gives "unknown". It reads only plain text: private tasks are never passed to it.

/** Stored in `processing_version` once a task is assessed; raise it when the rules change. */
export const RULE_BASED_ASSESSMENT_VERSION = 1;

export interface Assessment {
  effort_category: string;
  effort_subcategory: string;
  life_domain: string;
  life_subdomain: string;
}

interface Rule {
  category: string;
  subcategory: string;
  words: readonly string[];
}

const UNKNOWN = "unknown";

/** Effort kinds, the categories goals filter on; earlier rules win. */
const EFFORT_RULES: readonly Rule[] = [
  { category: "phone_call", subcategory: "call", words: ["call", "phone", "ring", "zavolat"] },
  {
    category: "message",
    subcategory: "email",
    words: ["email", "e-mail", "mail", "reply", "respond", "write to", "text"],
  },
  {
    category: "exercise",
    subcategory: "cardio",
    words: ["run", "ran", "jog", "bike", "cycle", "cycling", "swim", "walk", "hike", "běh"],
  },
  {
    category: "exercise",
    subcategory: "strength",
    words: ["gym", "workout", "lift", "push-ups", "pushups", "squats", "yoga", "stretch"],
  },
  {
    category: "errand",
    subcategory: "shopping",
    words: ["buy", "shop", "shopping", "groceries", "pick up", "order", "nakoupit"],
  },
  {
    category: "errand",
    subcategory: "appointment",
    words: ["dentist", "doctor", "appointment", "haircut"],
  },
  {
    category: "chore",
    subcategory: "cleaning",
    words: ["clean", "vacuum", "wash", "laundry", "dishes", "tidy", "uklidit"],
  },
  { category: "chore", subcategory: "repair", words: ["fix", "repair", "replace", "assemble"] },
  {
    category: "admin",
    subcategory: "finance",
    words: ["pay", "invoice", "bill", "taxes", "tax", "bank", "budget", "insurance"],
  },
  {
    category: "admin",
    subcategory: "paperwork",
    words: ["form", "renew", "register", "sign", "passport"],
  },
  {
    category: "planning",
    subcategory: "planning",
    words: ["plan", "schedule", "organize", "prepare", "agenda"],
  },
  {
    category: "learning",
    subcategory: "study",
    words: ["learn", "study", "read", "course", "lesson", "practice", "homework"],
  },
  {
    category: "creative",
    subcategory: "making",
    words: ["write", "draw", "paint", "compose", "design", "sketch", "blog", "photo"],
  },
  {
    category: "entertainment",
    subcategory: "leisure",
    words: ["watch", "movie", "film", "game", "concert", "party", "play"],
  },
  {
    category: "work",
    subcategory: "work",
    words: [
      "meeting",
      "report",
      "review",
      "deploy",
      "deadline",
      "client",
      "project",
      "presentation",
    ],
  },
];

/** Areas of life; earlier rules win. */
const DOMAIN_RULES: readonly Rule[] = [
  {
    category: "health",
    subcategory: "fitness",
    words: ["run", "ran", "jog", "gym", "workout", "yoga", "swim", "bike", "hike", "walk", "sport"],
  },
  {
    category: "health",
    subcategory: "care",
    words: ["doctor", "dentist", "medicine", "pharmacy", "sleep"],
  },
  {
    category: "finance",
    subcategory: "money",
    words: ["pay", "bill", "invoice", "bank", "budget", "tax", "taxes", "insurance", "salary"],
  },
  {
    category: "work",
    subcategory: "job",
    words: [
      "work",
      "meeting",
      "report",
      "client",
      "project",
      "deadline",
      "boss",
      "office",
      "deploy",
    ],
  },
  {
    category: "relationships",
    subcategory: "family_and_friends",
    words: [
      "mom",
      "mum",
      "dad",
      "family",
      "friend",
      "friends",
      "birthday",
      "kids",
      "wife",
      "husband",
    ],
  },
  {
    category: "home",
    subcategory: "household",
    words: [
      "clean",
      "laundry",
      "dishes",
      "vacuum",
      "groceries",
      "home",
      "garden",
      "kitchen",
      "repair",
    ],
  },
  {
    category: "personal_growth",
    subcategory: "learning",
    words: ["learn", "study", "course", "read", "book", "lesson", "practice"],
  },
  {
    category: "leisure",
    subcategory: "fun",
    words: ["movie", "film", "game", "concert", "party", "trip", "travel", "holiday", "vacation"],
  },
];

/** Lower-case words of the text, and each pair of neighbours for two-word keywords. */
function terms(title: string, hashtags: readonly string[]): Set<string> {
  const words = title.toLowerCase().match(/[\p{L}\p{N}-]+/gu) ?? [];
  const found = new Set<string>([...words, ...hashtags.map((tag) => tag.toLowerCase())]);
  for (let i = 0; i + 1 < words.length; i++) found.add(`${words[i]} ${words[i + 1]}`);
  return found;
}

function firstMatch(rules: readonly Rule[], found: Set<string>): [string, string] {
  const rule = rules.find((candidate) => candidate.words.some((word) => found.has(word)));
  return rule ? [rule.category, rule.subcategory] : [UNKNOWN, UNKNOWN];
}

/** The assessment of a task from its plain title and hashtag names. */
export function assessTask(title: string, hashtags: readonly string[]): Assessment {
  const found = terms(title, hashtags);
  const [effortCategory, effortSubcategory] = firstMatch(EFFORT_RULES, found);
  const [lifeDomain, lifeSubdomain] = firstMatch(DOMAIN_RULES, found);
  return {
    effort_category: effortCategory,
    effort_subcategory: effortSubcategory,
    life_domain: lifeDomain,
    life_subdomain: lifeSubdomain,
  };
}
