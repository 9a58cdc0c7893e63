export function juntarClasses(...classes: unknown[]): string {
  return classes.filter(Boolean).join(' ');
}
