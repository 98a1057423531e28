// Sets a new password from the mailed reset link.

import { useMutation } from "@tanstack/react-query";
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { Link, useSearchParams } from "react-router";
import { resetPassword } from "../lib/auth/account-api";
import { AuthCard, errorText } from "./auth/AuthCard";
import { FormAlert, FormField } from "./auth/FormField";
import { newPasswordProblem } from "./auth/new-password";

export default function ResetPasswordPage() {
  const { t } = useTranslation("auth");
  const token = useSearchParams()[0].get("token");
  const [password, setPassword] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [alert, setAlert] = useState<string | null>(null);

  const reset = useMutation({
    mutationFn: (body: { token: string; new_password: string }) => resetPassword(body),
  });

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!token) return;
    const problem = newPasswordProblem(password, confirmation);
    if (problem === "tooShort") {
      setAlert(
        t("resetPassword.passwordTooShort", "The password must have at least 8 characters."),
      );
    } else if (problem === "mismatch") {
      setAlert(t("resetPassword.passwordsDontMatch", "The passwords do not match."));
    } else {
      setAlert(null);
      reset.mutate({ token, new_password: password });
    }
  };

  let content;
  if (!token) {
    content = (
      <p className="form-error" role="alert">
        {t("resetPassword.missingToken", "This reset link has no token. Request a new one.")}
      </p>
    );
  } else if (reset.isSuccess) {
    content = (
      <p className="form-success" role="status">
        {t("resetPassword.success", "Your password was changed. You can sign in now.")}
      </p>
    );
  } else {
    content = (
      <form className="auth-form" onSubmit={submit}>
        <FormField
          label={t("resetPassword.newPassword", "New password")}
          type="password"
          name="new_password"
          autoComplete="new-password"
          required
          value={password}
          onChange={setPassword}
        />
        <FormField
          label={t("resetPassword.confirmPassword", "Confirm new password")}
          type="password"
          name="confirm_password"
          autoComplete="new-password"
          required
          value={confirmation}
          onChange={setConfirmation}
        />
        <FormAlert>{alert}</FormAlert>
        {reset.isPending && (
          <p className="form-note" role="status">
            {t("resetPassword.submitting", "Saving your new password…")}
          </p>
        )}
        <FormAlert>
          {!alert &&
            reset.isError &&
            errorText(reset.error, t("resetPassword.error", "Unable to reset the password"))}
        </FormAlert>
        <button type="submit" className="form-button" disabled={reset.isPending}>
          {t("resetPassword.submit", "Save new password")}
        </button>
      </form>
    );
  }

  return (
    <AuthCard title={t("resetPassword.title", "Choose a new password")}>
      <div className="auth-form">
        {content}
        <Link to="/login" className="form-button secondary" role="button">
          {t("resetPassword.backToLogin", "Back to sign in")}
        </Link>
      </div>
    </AuthCard>
  );
}
