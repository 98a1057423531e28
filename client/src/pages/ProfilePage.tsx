// The own profile page; for now its heading and signing out.

import { useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import { useCurrentUser } from "../lib/auth/current-user";
import { signOut } from "../lib/auth/sign-out";
import { shownName } from "../lib/auth/user";
import { PlainPage } from "./PlainPage";

export default function ProfilePage() {
  const { t } = useTranslation(["auth", "common"]);
  const queryClient = useQueryClient();
  const user = useCurrentUser().data;
  const [leaving, setLeaving] = useState(false);
  return (
    <>
      <PlainPage title={user ? shownName(user) : "Profile"} />
      <div className="plain-actions">
        <Link to="/settings" className="plain-button">
          {t("common:nav.settings", "Settings")}
        </Link>
        <button
          type="button"
          className="plain-button"
          disabled={leaving}
          onClick={() => {
            setLeaving(true);
            void signOut({ queryClient });
          }}
        >
          {t("session.logout", "Log out")}
        </button>
      </div>
    </>
  );
}
