// A local run shows each outgoing mail: the sink sees it as stored (its link on the configured
// origin, whatever Host the request named) and the dev mailbox page lists it, escaped.

import { describe, expect, it } from "vitest";
import { mailLines, type OutgoingMail } from "../src/mail.js";
import { buildServer } from "../src/server.js";
import { API, makeWorkspace, serverFixture, proofToken } from "./helpers.js";

const PUBLIC_ORIGIN = "https://tasks.example.test";
const sent: OutgoingMail[] = [];

const server = serverFixture(
  {
    publicOrigin: PUBLIC_ORIGIN,
    auth: { powDifficulty: 0, emailVerification: true, devRoutes: true },
    mailSink: (message) => sent.push(message),
  },
  { listen: true },
);

describe("local mail", () => {
  it("hands each stored mail to the sink with its link on the public origin", async () => {
    const email = "new@example.test";
    // A real request over the socket under another of the service's names.
    const answer = await fetch(`http://localhost:${server.port}${API}/auth/register`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({
        email,
        password: "long enough secret",
        pow_token: await proofToken(server.app, "register"),
      }),
    });
    expect(answer.status).toBeLessThan(300);
    expect(sent).toHaveLength(1);
    const [mail] = sent as [OutgoingMail];
    expect(mail.to).toBe(email);
    expect(mail.link).toMatch(/^https:\/\/tasks\.example\.test\/app\/verify-email\?token=[\w-]+$/);
    const printed = mailLines(mail, `http://127.0.0.1:${server.port}/__dev/mail`);
    expect(printed).toContain(`mail to ${email}: ${mail.subject}`);
    expect(printed).toContain(mail.link);

    const page = await fetch(`http://127.0.0.1:${server.port}/__dev/mail`);
    expect(page.headers.get("content-type")).toMatch(/^text\/html/);
    const html = await page.text();
    expect(html).toContain(`<a href="${mail.link}">`);
    expect(html).toContain(mail.subject);
  });

  it("escapes what a mail holds and links only http(s) addresses", async () => {
    server.app.db
      .prepare(
        "INSERT INTO outgoing_mail (recipient, subject, body, link, created_at) VALUES (?, ?, ?, ?, ?)",
      )
      .run("x@example.test", "<script>alert(1)</script>", "a & b", "javascript:alert(1)", "now");
    const html = await (await fetch(`http://127.0.0.1:${server.port}/__dev/mail`)).text();
    expect(html).not.toContain("<script>");
    expect(html).toContain("&lt;script&gt;alert(1)&lt;/script&gt;");
    expect(html).toContain("a &amp; b");
    expect(html).not.toContain('href="javascript:');
  });

  it("has no mailbox page without the dev routes", async () => {
    const other = makeWorkspace();
    const closed = await buildServer({
      webDist: other.webDist,
      dataDir: other.dataDir,
      auth: { devRoutes: false },
    });
    expect((await closed.inject({ method: "GET", url: "/__dev/mail" })).statusCode).toBe(404);
    await closed.close();
    other.cleanup();
  });
});
