import { GoalLibraryScreen } from "../goals/library/GoalLibrary";

export default function GoalLibraryPage() {
  return <GoalLibraryScreen />;
}
