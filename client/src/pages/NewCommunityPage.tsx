import { PlainPage } from "./PlainPage";

export default function NewCommunityPage() {
  return <PlainPage title="New community" />;
}
