import { PlainPage } from "./PlainPage";

export default function AdminUsersPage() {
  return <PlainPage title="Users" />;
}
