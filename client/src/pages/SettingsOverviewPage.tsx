import { PlainPage } from "./PlainPage";

export default function SettingsOverviewPage() {
  return <PlainPage title="Settings" />;
}
