// Sign-in. A proof of work joins the form only once the service demanded one; a successful
// sign-in reloads the client at the return path so every cache starts with the new user.

import { useMutation, useQuery } from "@tanstack/react-query";
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { Link, Navigate, useLocation } from "react-router";
import { ApiError, storeDesktopToken } from "../lib/api";
import { forgetKeptUser, useCurrentUser } from "../lib/auth/current-user";
import { markJustSignedIn } from "../lib/auth/just-signed-in";
import { signIn as signInRequest, type SignInBody } from "../lib/auth/account-api";
import { isProofOfWorkError } from "../lib/auth/proof-of-work";
import { useProofToken } from "../lib/auth/use-proof-token";
import { ProofOfWork } from "../components/auth/ProofOfWork";
import { fromOfState, returnPath } from "../lib/auth/return-path";
import {
  registrationOffered as registrationOfferedBy,
  selfRegistrationQuery,
} from "../lib/auth/self-registration";
import { withBasePath } from "../lib/build-constants";
import { isOfflineError } from "../lib/api/network-failure";
import { AuthCard, errorText, UNREACHABLE_KEY, UNREACHABLE_TEXT } from "./auth/AuthCard";
import { FormAlert, FormField } from "./auth/FormField";
import { ResendVerification } from "./auth/ResendVerification";

const PENDING_APPROVAL = "auth.login.error.pendingApproval";

export default function LoginPage() {
  const { t } = useTranslation(["auth", "common"]);
  const location = useLocation();
  const target = returnPath(fromOfState(location.state));
  const currentUser = useCurrentUser();
  const registration = useQuery(selfRegistrationQuery());
  const registrationOffered = registrationOfferedBy(registration.data);
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [powDemanded, setPowDemanded] = useState(false);
  const proof = useProofToken();

  const signIn = useMutation({
    mutationFn: (body: SignInBody) => signInRequest(body),
    onSuccess: async (answer) => {
      storeDesktopToken(answer?.desktop_session_id ?? null);
      markJustSignedIn();
      // Whoever was kept from before must not stand in while the new session is asked.
      await forgetKeptUser();
      window.location.assign(withBasePath(`/${target.slice(1)}`));
    },
    onError: (error) => {
      const demanded = error instanceof ApiError && error.status === 428;
      if (demanded) setPowDemanded(true);
      // A token is spent by the request that carried it: every retry needs a new one.
      if (demanded || powDemanded || isProofOfWorkError(error)) proof.restart();
    },
  });

  if (currentUser.data) return <Navigate to={target} replace />;

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (powDemanded && !proof.token) return;
    signIn.mutate({
      email: email.trim(),
      password,
      ...(powDemanded && proof.token ? { pow_token: proof.token } : {}),
    });
  };

  const failure = signIn.error;
  // The service out of reach (the page's own questions to it failed): say so before anyone types.
  const unreachable =
    !failure && (isOfflineError(currentUser.error) || isOfflineError(registration.error));
  const demandedNow = failure instanceof ApiError && failure.status === 428;
  const pendingApproval = failure instanceof ApiError && failure.code === PENDING_APPROVAL;

  return (
    <AuthCard
      title={t("login.title", "Sign in")}
      languages
      footer={
        <>
          <Link to="/forgot-password">{t("login.forgotPassword", "Forgot password?")}</Link>
          {registrationOffered && (
            <span>
              {t("login.noAccount", "No account yet?")}{" "}
              <Link to="/register">{t("register.cta", "Register")}</Link>
            </span>
          )}
        </>
      }
    >
      {unreachable && (
        <p className="form-note" role="status">
          {t(UNREACHABLE_KEY, UNREACHABLE_TEXT)}
        </p>
      )}
      <form className="auth-form" onSubmit={submit}>
        <FormField
          label={t("login.email", "Email")}
          type="email"
          name="email"
          autoComplete="username"
          required
          value={email}
          onChange={setEmail}
        />
        <FormField
          label={t("login.password", "Password")}
          type="password"
          name="password"
          autoComplete="current-password"
          required
          value={password}
          onChange={setPassword}
        />
        {powDemanded && (
          <>
            <p className="form-note">
              {t("pow.required", "Please complete the proof-of-work puzzle to continue.")}
            </p>
            <ProofOfWork context="login" resetKey={proof.resetKey} onToken={proof.onToken} />
          </>
        )}
        <FormAlert>
          {failure &&
            !demandedNow &&
            errorText(failure, t("login.error.generic", "Unable to sign in"))}
        </FormAlert>
        {pendingApproval && <ResendVerification email={email} prefix="login" />}
        <button
          type="submit"
          className="form-button"
          disabled={signIn.isPending || signIn.isSuccess || (powDemanded && !proof.token)}
        >
          {signIn.isPending ? t("login.submitting", "Signing in…") : t("login.submit", "Sign in")}
        </button>
      </form>
    </AuthCard>
  );
}
