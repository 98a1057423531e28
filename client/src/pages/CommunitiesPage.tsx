import { PlainPage } from "./PlainPage";

export default function CommunitiesPage() {
  return <PlainPage title="Communities" />;
}
