import { PlainPage } from "./PlainPage";

export default function PurposePage() {
  return <PlainPage title="Focus" />;
}
