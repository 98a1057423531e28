import { PlainPage } from "./PlainPage";

export default function SystemAdminPage() {
  return <PlainPage title="System administration" />;
}
