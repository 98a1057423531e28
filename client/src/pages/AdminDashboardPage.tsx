import { PlainPage } from "./PlainPage";

export default function AdminDashboardPage() {
  return <PlainPage title="Administration" />;
}
