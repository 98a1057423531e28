import { useLocation } from "react-router";
import { PlainPage } from "./PlainPage";

/** Every settings page until each is built: its heading, named after its path. */
export default function SettingsSectionPage() {
  const section = useLocation().pathname.replace(/^.*\/settings\//, "");
  return <PlainPage title={`Settings: ${section}`} />;
}
