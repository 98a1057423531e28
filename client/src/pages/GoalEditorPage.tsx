import { PlainPage } from "./PlainPage";

export default function GoalEditorPage() {
  return <PlainPage title="Goal" />;
}
