// The Roboto faces that pdfmake ships as a font container (its virtual files, base64, and
// the family's four faces); the package's own types do not describe this file.
declare module 'pdfmake/build/fonts/Roboto' {
  import type { TFontContainer } from 'pdfmake/interfaces';
  const polices: TFontContainer;
  export default polices;
}
