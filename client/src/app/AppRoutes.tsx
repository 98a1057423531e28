// The route table. Every page is its own bundle, loaded on first use; the home page's bundle is
// requested at start so that "/" opens without delay.

import { lazy } from "react";
import { Navigate, Route, Routes, useParams } from "react-router";
import { useCurrentUser } from "../lib/auth/current-user";
import { isAdmin } from "../lib/auth/user";
import { DesktopFrame } from "./DesktopFrame";
import { RequirePreference } from "./PreferenceRoutes";
import { PublicFrame } from "./PublicFrame";
import { RequireUser, UnknownPath } from "./RequireUser";

const loadHome = () => import("../pages/HomePage");
export const prefetchHome = () => void loadHome();

const HomePage = lazy(loadHome);
const LoginPage = lazy(() => import("../pages/LoginPage"));
const RegisterPage = lazy(() => import("../pages/RegisterPage"));
const VerifyEmailPage = lazy(() => import("../pages/VerifyEmailPage"));
const ForgotPasswordPage = lazy(() => import("../pages/ForgotPasswordPage"));
const ResetPasswordPage = lazy(() => import("../pages/ResetPasswordPage"));
const PublicProfilePage = lazy(() => import("../pages/PublicProfilePage"));
const SharedReportPage = lazy(() => import("../pages/SharedReportPage"));
const DirectReportPage = lazy(() => import("../pages/DirectReportPage"));
const AdminDashboardPage = lazy(() => import("../pages/AdminDashboardPage"));
const ProfilePage = lazy(() => import("../pages/ProfilePage"));
const PurposePage = lazy(() => import("../pages/PurposePage"));
const ReportEditorPage = lazy(() => import("../pages/ReportEditorPage"));
const SettingsLayout = lazy(() => import("../pages/SettingsLayout"));
const SettingsOverviewPage = lazy(() => import("../pages/SettingsOverviewPage"));
const SettingsSectionPage = lazy(() => import("../pages/SettingsSectionPage"));
const GoalLibraryPage = lazy(() => import("../pages/GoalLibraryPage"));
const GoalEditorPage = lazy(() => import("../pages/GoalEditorPage"));
const CoachWizardLayout = lazy(() => import("../pages/CoachWizardLayout"));
const PlanningPage = lazy(() => import("../pages/PlanningPage"));
const PeoplePage = lazy(() => import("../pages/PeoplePage"));
const CommunitiesLayout = lazy(() => import("../pages/CommunitiesLayout"));
const CommunitiesPage = lazy(() => import("../pages/CommunitiesPage"));
const GroupsPage = lazy(() => import("../pages/GroupsPage"));
const NewCommunityPage = lazy(() => import("../pages/NewCommunityPage"));
const AdminUsersPage = lazy(() => import("../pages/AdminUsersPage"));
const AdminUserPage = lazy(() => import("../pages/AdminUserPage"));
const SystemAdminPage = lazy(() => import("../pages/SystemAdminPage"));

const SETTINGS_PAGES = [
  "profile",
  "privacy",
  "email-notifications",
  "appearance",
  "display",
  "language",
  "experiments",
  "themes",
  "renderers",
  "renderers/help",
  "connectors",
  "changelog",
];
const COACH_STEPS = ["identity", "focus", "personality", "method", "preview", "publish"];

function Home() {
  const user = useCurrentUser().data;
  return user && isAdmin(user) ? <AdminDashboardPage /> : <HomePage />;
}

function ReportRedirect() {
  const { reportId = "" } = useParams();
  return <Navigate to={`/reports/${encodeURIComponent(reportId)}/edit`} replace />;
}

const coachSteps = (indexTarget: string) => (
  <>
    <Route index element={<Navigate to={indexTarget} replace />} />
    {COACH_STEPS.map((step) => (
      <Route key={step} path={step} element={<CoachWizardLayout />} />
    ))}
  </>
);

export function AppRoutes() {
  return (
    <Routes>
      <Route path="/login" element={<LoginPage />} />
      <Route path="/register" element={<RegisterPage />} />
      <Route path="/verify-email" element={<VerifyEmailPage />} />
      <Route path="/forgot-password" element={<ForgotPasswordPage />} />
      <Route path="/reset-password" element={<ResetPasswordPage />} />
      <Route element={<PublicFrame />}>
        <Route path="/u/:profileId" element={<PublicProfilePage />} />
        <Route path="/reports/view/:shareToken" element={<SharedReportPage />} />
      </Route>
      <Route path="/r/:directToken" element={<DirectReportPage />} />
      <Route element={<RequireUser />}>
        <Route element={<DesktopFrame />}>
          <Route path="/" element={<Home />} />
          <Route path="/profile" element={<ProfilePage />} />
          <Route path="/purpose" element={<PurposePage />} />
          <Route path="/reports/new" element={<ReportEditorPage />} />
          <Route path="/reports/:reportId/edit" element={<ReportEditorPage />} />
          <Route path="/reports/:reportId" element={<ReportRedirect />} />
          <Route path="/settings" element={<SettingsLayout />}>
            <Route index element={<SettingsOverviewPage />} />
            {SETTINGS_PAGES.map((page) => (
              <Route key={page} path={page} element={<SettingsSectionPage />} />
            ))}
            <Route path="goals" element={<GoalLibraryPage />} />
            <Route path="goals/new" element={<GoalEditorPage />} />
            <Route path="goals/:goalId/edit" element={<GoalEditorPage />} />
          </Route>
          <Route path="/coaches/create">{coachSteps("/coaches/create/identity")}</Route>
          <Route path="/coaches/edit/:coachId">{coachSteps("identity")}</Route>
          <Route element={<RequirePreference name="enable_planning" otherwise="/" />}>
            <Route path="/planning" element={<PlanningPage />} />
          </Route>
          <Route path="/people" element={<PeoplePage />} />
          <Route element={<RequirePreference name="enable_communities" otherwise="/people" />}>
            <Route path="/communities" element={<CommunitiesLayout />}>
              <Route index element={<CommunitiesPage />} />
              <Route path="people" element={<PeoplePage />} />
              <Route path="groups" element={<GroupsPage />} />
              <Route path="groups/create" element={<NewCommunityPage />} />
            </Route>
          </Route>
          <Route path="/admin" element={<AdminUsersPage />} />
          <Route path="/admin/users/:id" element={<AdminUserPage />} />
          <Route path="/system-admin" element={<SystemAdminPage />} />
        </Route>
      </Route>
      <Route path="*" element={<UnknownPath />} />
    </Routes>
  );
}
