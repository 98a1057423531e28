// Registration: always behind a proof of work. An account that must confirm its e-mail gets no
// session: the form gives way to the prompt and the resend button.

import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { Link, Navigate, useNavigate } from "react-router";
import { clearDesktopToken, storeDesktopToken } from "../lib/api";
import { CURRENT_USER_KEY, forgetKeptUser, useCurrentUser } from "../lib/auth/current-user";
import { clearJustSignedIn, markJustSignedIn } from "../lib/auth/just-signed-in";
import { register as registerRequest, type RegisterBody } from "../lib/auth/account-api";
import { isProofOfWorkError } from "../lib/auth/proof-of-work";
import { useProofToken } from "../lib/auth/use-proof-token";
import { ProofOfWork } from "../components/auth/ProofOfWork";
import { registrationOffered, selfRegistrationQuery } from "../lib/auth/self-registration";
import { AuthCard, errorText } from "./auth/AuthCard";
import { FormAlert, FormField } from "./auth/FormField";
import { newPasswordProblem } from "./auth/new-password";
import { ResendVerification } from "./auth/ResendVerification";

export default function RegisterPage() {
  const { t } = useTranslation(["auth", "common"]);
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const currentUser = useCurrentUser();
  const selfRegistration = useQuery(selfRegistrationQuery());
  const [email, setEmail] = useState("");
  const [displayName, setDisplayName] = useState("");
  const [password, setPassword] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [alert, setAlert] = useState<string | null>(null);
  const proof = useProofToken();
  const [prompt, setPrompt] = useState<string | null>(null);

  const register = useMutation({
    mutationFn: (body: RegisterBody) => registerRequest(body),
    onSuccess: async (answer) => {
      if (answer?.verification_required) {
        clearDesktopToken();
        setPrompt(
          answer.user?.verification_email_sent === false
            ? t(
                "register.verifyPromptFailed",
                "Your account was created, but the verification email could not be sent. Send it again below.",
              )
            : t(
                "register.verifyPrompt",
                "Check your email to verify your account. You can sign in after approval.",
              ),
        );
        proof.restart();
        clearJustSignedIn();
        queryClient.removeQueries({ queryKey: CURRENT_USER_KEY, exact: true });
        queryClient.setQueryData(CURRENT_USER_KEY, null);
        return;
      }
      storeDesktopToken(answer?.desktop_session_id ?? null);
      markJustSignedIn();
      await forgetKeptUser();
      await queryClient.invalidateQueries({ queryKey: CURRENT_USER_KEY });
      proof.restart();
      await navigate("/", { replace: true });
    },
    onError: (error) => {
      if (isProofOfWorkError(error)) proof.restart();
    },
  });

  if (currentUser.data) return <Navigate to="/" replace />;

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    const problem = newPasswordProblem(password, confirmation);
    if (problem === "tooShort") {
      setAlert(t("register.passwordTooShort", "The password must have at least 8 characters."));
    } else if (problem === "mismatch") {
      setAlert(t("register.passwordsDontMatch", "The passwords do not match."));
    } else if (!proof.token) {
      setAlert(t("pow.required", "Please complete the proof-of-work puzzle to continue."));
    } else {
      setAlert(null);
      register.mutate({
        email: email.trim(),
        password,
        display_name: displayName.trim() || null,
        pow_token: proof.token,
      });
    }
  };

  const footer = (
    <span>
      {t("register.haveAccount", "Already have an account?")}{" "}
      <Link to="/login">{t("register.signIn", "Sign in")}</Link>
    </span>
  );

  let content;
  if (selfRegistration.isPending) {
    content = <p className="form-note">{t("common:loading", "Loading...")}</p>;
  } else if (!registrationOffered(selfRegistration.data)) {
    content = (
      <p className="form-note" role="status">
        {t("register.disabled", "Registration is currently disabled.")}
      </p>
    );
  } else if (prompt) {
    content = (
      <div className="auth-form">
        <p className="form-success" role="status">
          {prompt}
        </p>
        <ResendVerification email={email} prefix="register" />
      </div>
    );
  } else {
    content = (
      <form className="auth-form" onSubmit={submit}>
        <FormField
          label={t("register.email", "Email")}
          type="email"
          name="email"
          autoComplete="email"
          required
          value={email}
          onChange={setEmail}
        />
        <FormField
          label={t("register.displayName", "Display name (optional)")}
          type="text"
          name="display_name"
          autoComplete="nickname"
          maxLength={100}
          value={displayName}
          onChange={setDisplayName}
        />
        <FormField
          label={t("register.password", "Password")}
          type="password"
          name="password"
          autoComplete="new-password"
          required
          value={password}
          aria-describedby="password-hint"
          onChange={setPassword}
        />
        <span id="password-hint" className="auth-hint">
          {t("register.passwordHint", "At least 8 characters")}
        </span>
        <FormField
          label={t("register.confirmPassword", "Confirm password")}
          type="password"
          name="confirm_password"
          autoComplete="new-password"
          required
          value={confirmation}
          onChange={setConfirmation}
        />
        <ProofOfWork context="register" resetKey={proof.resetKey} onToken={proof.onToken} />
        <FormAlert>
          {alert ??
            (register.isError &&
              errorText(register.error, t("register.error", "Unable to register")))}
        </FormAlert>
        <button type="submit" className="form-button" disabled={register.isPending || !proof.token}>
          {register.isPending
            ? t("register.submitting", "Creating account…")
            : t("register.submit", "Create account")}
        </button>
      </form>
    );
  }

  return (
    <AuthCard title={t("register.title", "Create an account")} languages footer={footer}>
      {content}
    </AuthCard>
  );
}
