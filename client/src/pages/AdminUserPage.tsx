import { PlainPage } from "./PlainPage";

export default function AdminUserPage() {
  return <PlainPage title="User" />;
}
