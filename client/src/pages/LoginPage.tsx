// A plain sign-in form: signs in against the service and shows who GET "/auth/me" says is
// signed in.

import { useMutation, useQueryClient } from "@tanstack/react-query";
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import { apiRequest, storeDesktopToken } from "../lib/api";
import { CURRENT_USER_KEY, useCurrentUser } from "../lib/auth/current-user";
import { signOut } from "../lib/auth/sign-out";
import { shownName, type User } from "../lib/auth/user";
import { BASE_PATH, withBasePath } from "../lib/build-constants";
import { buildPublicUrl } from "../lib/origins";
import "./StartPage.css";
import "./LoginPage.css";

interface SignInAnswer {
  user?: User;
  desktop_session_id?: string | null;
}

function errorText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

function SignedIn({ user }: { user: User }) {
  const { t } = useTranslation(["auth", "common"]);
  const queryClient = useQueryClient();
  const [leaving, setLeaving] = useState(false);
  const profileLink = user.profile_id ? buildPublicUrl(`/u/${user.profile_id}`) : null;

  return (
    <section className="session-summary" aria-labelledby="session-title">
      <h2 id="session-title">
        {t("session.signedInAs", "Signed in as {{name}}", { name: shownName(user) })}
      </h2>
      <dl>
        <dt>{t("session.email", "Email")}</dt>
        <dd data-testid="session-email">{user.email}</dd>
        <dt>{t("session.role", "Role")}</dt>
        <dd>{t(`session.roles.${user.role}`, { defaultValue: user.role })}</dd>
        {profileLink && (
          <>
            <dt>{t("session.profileLink", "Your profile link")}</dt>
            <dd className="session-link">{profileLink}</dd>
          </>
        )}
      </dl>
      <button
        type="button"
        className="form-button"
        disabled={leaving}
        onClick={() => {
          setLeaving(true);
          void signOut({ queryClient });
        }}
      >
        {t("session.logout", "Log out")}
      </button>
    </section>
  );
}

export default function LoginPage() {
  const { t } = useTranslation(["auth", "common"]);
  const queryClient = useQueryClient();
  const currentUser = useCurrentUser();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");

  const signIn = useMutation({
    mutationFn: (credentials: { email: string; password: string }) =>
      apiRequest<SignInAnswer | null>("/auth/login", {
        method: "POST",
        body: JSON.stringify(credentials),
      }),
    onSuccess: async (answer) => {
      storeDesktopToken(answer?.desktop_session_id ?? null);
      setPassword("");
      await queryClient.invalidateQueries({ queryKey: CURRENT_USER_KEY });
    },
  });

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    signIn.mutate({ email, password });
  };

  let content;
  if (currentUser.isPending) {
    content = <p className="form-note">{t("common:loading", "Loading...")}</p>;
  } else if (currentUser.data) {
    content = <SignedIn user={currentUser.data} />;
  } else {
    const failure = signIn.error ?? currentUser.error;
    content = (
      <form className="sign-in-form" onSubmit={submit} noValidate>
        <label>
          <span>{t("login.email", "Email")}</span>
          <input
            type="email"
            name="email"
            autoComplete="username"
            required
            value={email}
            onChange={(event) => setEmail(event.target.value)}
          />
        </label>
        <label>
          <span>{t("login.password", "Password")}</span>
          <input
            type="password"
            name="password"
            autoComplete="current-password"
            required
            value={password}
            onChange={(event) => setPassword(event.target.value)}
          />
        </label>
        {failure && (
          <p className="form-error" role="alert">
            {errorText(failure, t("login.error.generic", "Unable to sign in"))}
          </p>
        )}
        <button type="submit" className="form-button" disabled={signIn.isPending}>
          {signIn.isPending ? t("login.submitting", "Signing in…") : t("login.submit", "Sign in")}
        </button>
      </form>
    );
  }

  return (
    <main className="start-page">
      <section className="start-card sign-in-card" aria-labelledby="sign-in-title">
        <Link to="/" className="sign-in-home">
          <img src={withBasePath("/logo.svg", BASE_PATH)} alt="" width={56} height={56} />
        </Link>
        <h1 id="sign-in-title" className="sign-in-title">
          {currentUser.data ? t("common:app.name", "Quorvel") : t("login.title", "Sign in")}
        </h1>
        {content}
      </section>
    </main>
  );
}
