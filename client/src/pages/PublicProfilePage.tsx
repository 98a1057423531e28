import { PlainPage } from "./PlainPage";

export default function PublicProfilePage() {
  return <PlainPage title="Profile" />;
}
