import { useLocation } from "react-router";
import { PlainPage } from "./PlainPage";

/** The coach wizard until it is built: a heading naming the step. */
export default function CoachWizardLayout() {
  const step = useLocation().pathname.split("/").pop() ?? "";
  return <PlainPage title={`Coach: ${step}`} />;
}
