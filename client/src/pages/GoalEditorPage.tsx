import { GoalEditorScreen } from "../goals/editor/GoalEditor";

export default function GoalEditorPage() {
  return <GoalEditorScreen />;
}
