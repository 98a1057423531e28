// The local mailbox as a small HTML page: each message the stand-in "sent", newest first, with
// its link ready to open.

export interface StoredMail {
  to: string;
  subject: string;
  body: string;
  link: string;
  created_at: string;
}

const ENTITIES: Record<string, string> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  '"': "&quot;",
  "'": "&#39;",
};

const escape = (text: string) => text.replace(/[&<>"']/g, (c) => ENTITIES[c] ?? c);

/** Only http(s) links become clickable; anything else is shown as text. */
const safeHref = (link: string) => /^https?:\/\//i.test(link);

function message(mail: StoredMail): string {
  const link = safeHref(mail.link)
    ? `<a href="${escape(mail.link)}">${escape(mail.link)}</a>`
    : `<code>${escape(mail.link)}</code>`;
  return `<article>
<h2>${escape(mail.subject)}</h2>
<p class="meta">to ${escape(mail.to)} · ${escape(mail.created_at)}</p>
<p>${escape(mail.body)}</p>
<p class="link">${link}</p>
</article>`;
}

export function mailboxPage(messages: StoredMail[]): string {
  const list = messages.length
    ? messages.map(message).join("\n")
    : "<p>No mail yet. Register an account or ask for a password reset, then reload.</p>";
  return `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Local mailbox · Quorvel stand-in</title>
<style>
body { font: 16px/1.5 system-ui, sans-serif; max-width: 48rem; margin: 2rem auto; padding: 0 1rem; color: #1c2321; background: #f7f5f0; }
article { background: #fff; border: 1px solid #d9d4c7; border-radius: 10px; padding: 0.75rem 1.25rem; margin: 1rem 0; }
h1 { font-size: 1.5rem; } h2 { font-size: 1.1rem; margin: 0.25rem 0; }
.meta { color: #5b6360; font-size: 0.875rem; margin: 0; }
.link { word-break: break-all; }
</style>
</head>
<body>
<h1>Local mailbox</h1>
<p>Everything the stand-in service sent, newest first. Nothing here left this machine.</p>
${list}
</body>
</html>
`;
}
