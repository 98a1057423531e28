// The recurrence rule a recurring task (the template) carries in its `recurrence` field. Rules
// come from storage and the network: every field may be missing or out of range.

export type RecurrenceType = "daily" | "weekly" | "monthly" | "yearly";
export type RecurrenceEnd = "never" | "after_occurrences" | "by_date";
export type Ordinal = "first" | "second" | "third" | "fourth" | "last";
export type WeekdayTerm =
  | "monday"
  | "tuesday"
  | "wednesday"
  | "thursday"
  | "friday"
  | "saturday"
  | "sunday"
  | "day"
  | "weekday"
  | "weekend_day";

export interface RecurrenceRule {
  type: RecurrenceType | string;
  /** Every n days, weeks, months or years, 1–365. */
  interval?: number;
  /** yyyy-MM-dd: the first possible occurrence. */
  start_date?: string | null;
  end_type?: RecurrenceEnd | string;
  end_after_occurrences?: number | null;
  end_by_date?: string | null;
  /** 0 = Sunday … 6 = Saturday. */
  weekly_days?: number[];
  monthly_type?: "day_of_month" | "relative" | string;
  monthly_day?: number | null;
  monthly_ordinal?: Ordinal | string | null;
  monthly_weekday?: WeekdayTerm | string | null;
  yearly_type?: "absolute" | "relative" | string;
  yearly_month?: number | null;
  yearly_day?: number | null;
  yearly_ordinal?: Ordinal | string | null;
  yearly_weekday?: WeekdayTerm | string | null;
  /** Kept by the service: occurrences already used up. */
  occurrences_completed?: number;
  /** yyyy-MM-dd: the latest day the template was completed or dismissed for. */
  last_occurrence_date?: string | null;
}
