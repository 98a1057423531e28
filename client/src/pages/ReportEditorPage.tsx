import { PlainPage } from "./PlainPage";

export default function ReportEditorPage() {
  return <PlainPage title="Report" />;
}
