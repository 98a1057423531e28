import { PlainPage } from "./PlainPage";

export default function SharedReportPage() {
  return <PlainPage title="Report" />;
}
