import { PlainPage } from "./PlainPage";

export default function PlanningPage() {
  return <PlainPage title="Planning" />;
}
