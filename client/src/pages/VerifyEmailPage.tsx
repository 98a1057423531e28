// Confirms an e-mail address from the mailed link, once per token.

import { useQuery } from "@tanstack/react-query";
import { useTranslation } from "react-i18next";
import { Link, useSearchParams } from "react-router";
import { verifyEmail } from "../lib/auth/account-api";
import { AuthCard, errorText } from "./auth/AuthCard";

function Verification({ token }: { token: string }) {
  const { t } = useTranslation("auth");
  const verification = useQuery({
    queryKey: ["verify-email", token],
    queryFn: () => verifyEmail(token),
    staleTime: Infinity,
    refetchOnMount: false,
    retry: false,
  });
  if (verification.isPending) {
    return <p className="form-note">{t("verifyEmail.verifying", "Verifying your email…")}</p>;
  }
  if (verification.isError) {
    return (
      <p className="form-error" role="alert">
        {errorText(verification.error, t("verifyEmail.error", "Unable to verify your email"))}
      </p>
    );
  }
  return (
    <p className="form-success" role="status">
      {t("verifyEmail.success", "Your email is verified. You can sign in now.")}
    </p>
  );
}

export default function VerifyEmailPage() {
  const { t } = useTranslation("auth");
  const token = useSearchParams()[0].get("token");
  return (
    <AuthCard title={t("verifyEmail.title", "Email verification")}>
      <div className="auth-form">
        {token ? (
          <Verification token={token} />
        ) : (
          <p className="form-error" role="alert">
            {t("verifyEmail.missingToken", "This verification link has no token.")}
          </p>
        )}
        <Link to="/login" className="form-button" role="button">
          {t("verifyEmail.backToLogin", "Back to sign in")}
        </Link>
      </div>
    </AuthCard>
  );
}
