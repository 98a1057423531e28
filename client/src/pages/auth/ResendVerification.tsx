// "Resend verification email" for an account that waits for its confirmation.

import { useMutation } from "@tanstack/react-query";
import { useTranslation } from "react-i18next";
import { resendVerification } from "../../lib/auth/account-api";
import { errorText } from "./AuthCard";

export function ResendVerification({
  email,
  prefix,
}: {
  email: string;
  prefix: "login" | "register";
}) {
  const { t } = useTranslation("auth");
  const resend = useMutation({
    mutationFn: () => resendVerification(email.trim()),
  });
  return (
    <>
      <button
        type="button"
        className="form-button secondary"
        disabled={resend.isPending || email.trim() === ""}
        onClick={() => resend.mutate()}
      >
        {resend.isPending
          ? t(`${prefix}.resending`, "Sending…")
          : t(`${prefix}.resendCta`, "Resend verification email")}
      </button>
      {resend.isSuccess && (
        <p className="form-success" role="status">
          {t(`${prefix}.resendSuccess`, "Verification email sent. Check your inbox.")}
        </p>
      )}
      {resend.isError && (
        <p className="form-error" role="alert">
          {errorText(
            resend.error,
            t(`${prefix}.resendError`, "Unable to resend verification email"),
          )}
        </p>
      )}
    </>
  );
}
