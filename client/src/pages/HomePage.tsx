import { PlainPage } from "./PlainPage";

export default function HomePage() {
  return <PlainPage title="Today" />;
}
