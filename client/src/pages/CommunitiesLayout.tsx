import { Outlet } from "react-router";

export default function CommunitiesLayout() {
  return <Outlet />;
}
