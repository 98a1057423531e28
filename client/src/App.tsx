import { useQueryClient } from "@tanstack/react-query";
import { Suspense, useEffect } from "react";
import { AppRoutes } from "./app/AppRoutes";
import { watchDayChangeInPage } from "./app/day-change";
import { installPageIcon } from "./app/page-icon";
import { useWelcomeToast } from "./app/welcome-toast";
import { useCurrentUser } from "./lib/auth/current-user";
import { APP_NAME } from "./lib/build-constants";
import { EncryptionProvider } from "./offline/encryption";

/** The application root: rendered once inside the router. */
export function App() {
  const queryClient = useQueryClient();
  const user = useCurrentUser().data;

  useEffect(() => {
    document.title = APP_NAME;
    installPageIcon();
  }, []);

  useEffect(() => watchDayChangeInPage(queryClient), [queryClient]);

  useWelcomeToast(user);

  return (
    <EncryptionProvider>
      <Suspense fallback={null}>
        <AppRoutes />
      </Suspense>
    </EncryptionProvider>
  );
}
