// The device clock, read in one place: instants are ISO 8601 UTC text with milliseconds
// and "Z" (24 characters) or milliseconds since 1970-01-01 UTC.

export function maintenantMs(): number {
  return Date.now();
}

export function isoDepuisMs(ms: number): string {
  return new Date(ms).toISOString();
}

export function maintenantIso(): string {
  return isoDepuisMs(maintenantMs());
}
