import { PlainPage } from "./PlainPage";

export default function GroupsPage() {
  return <PlainPage title="Groups" />;
}
