import { PlainPage } from "./PlainPage";

export default function PeoplePage() {
  return <PlainPage title="People" />;
}
