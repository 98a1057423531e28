// Asks for a reset link; the answer never tells whether the address has an account.

import { useMutation } from "@tanstack/react-query";
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import { ProofOfWork } from "../components/auth/ProofOfWork";
import { requestPasswordReset } from "../lib/auth/account-api";
import { isProofOfWorkError } from "../lib/auth/proof-of-work";
import { useProofToken } from "../lib/auth/use-proof-token";
import { useRegistrationOffered } from "../lib/auth/self-registration";
import { AuthCard, errorText } from "./auth/AuthCard";
import { FormAlert, FormField } from "./auth/FormField";

export default function ForgotPasswordPage() {
  const { t } = useTranslation("auth");
  const registrationOffered = useRegistrationOffered();
  const [email, setEmail] = useState("");
  const proof = useProofToken();
  const [sentTo, setSentTo] = useState<string | null>(null);

  const request = useMutation({
    mutationFn: (body: { email: string; pow_token: string }) => requestPasswordReset(body),
    onSuccess: (_answer, body) => setSentTo(body.email),
    onError: (error) => {
      if (isProofOfWorkError(error)) proof.restart();
    },
  });

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!proof.token || email.trim() === "") return;
    request.mutate({ email: email.trim(), pow_token: proof.token });
  };

  return (
    <AuthCard
      title={t("forgotPassword.title", "Forgot password")}
      languages
      footer={
        <>
          <Link to="/login">{t("forgotPassword.backToLogin", "Back to sign in")}</Link>
          {registrationOffered && <Link to="/register">{t("register.cta", "Register")}</Link>}
        </>
      }
    >
      {sentTo !== null ? (
        <p className="form-success" role="status">
          {t(
            "forgotPassword.success",
            "If an account exists for {{email}}, we sent a reset link.",
            {
              email: sentTo,
            },
          )}
        </p>
      ) : (
        <form className="auth-form" onSubmit={submit}>
          <p className="form-note">
            {t(
              "forgotPassword.intro",
              "Enter your email and we will send you a link to choose a new password.",
            )}
          </p>
          <FormField
            label={t("forgotPassword.email", "Email")}
            type="email"
            name="email"
            autoComplete="email"
            required
            value={email}
            onChange={setEmail}
          />
          <ProofOfWork context="password_reset" resetKey={proof.resetKey} onToken={proof.onToken} />
          <FormAlert>
            {request.isError &&
              errorText(request.error, t("forgotPassword.error", "Unable to send the reset link"))}
          </FormAlert>
          <button
            type="submit"
            className="form-button"
            disabled={request.isPending || !proof.token || email.trim() === ""}
          >
            {request.isPending
              ? t("forgotPassword.submitting", "Sending…")
              : t("forgotPassword.submit", "Send reset link")}
          </button>
        </form>
      )}
    </AuthCard>
  );
}
