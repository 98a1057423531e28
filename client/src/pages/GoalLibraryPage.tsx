import { PlainPage } from "./PlainPage";

export default function GoalLibraryPage() {
  return <PlainPage title="Goals" />;
}
