import { PlainPage } from "./PlainPage";

export default function DirectReportPage() {
  return <PlainPage title="Report" />;
}
