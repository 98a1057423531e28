// Greets a user who has just signed in, once, when the current user appears.

import { useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { takeJustSignedIn } from "../lib/auth/just-signed-in";
import { shownName, type User } from "../lib/auth/user";

export function useWelcomeToast(user: User | null | undefined): void {
  const { t } = useTranslation("auth");
  const previous = useRef<User | null | undefined>(undefined);
  useEffect(() => {
    const before = previous.current;
    previous.current = user;
    if (!before && user && takeJustSignedIn()) {
      toast.success(t("toast.welcomeBack", "Welcome back, {{name}}", { name: shownName(user) }));
    }
  }, [user, t]);
}
